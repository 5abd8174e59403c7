// How the page runs the program, inside its module: main is called at once,
// and runs on across every key wait, which Asyncify makes a pause of its
// stack. What is given is its status once it returns.
Module.faitheditRun = () => {
  callMain([]);
  return Asyncify.currData ? Asyncify.whenDone() : Promise.resolve(EXITSTATUS);
};
